#pragma once
// One test executable holds several Qt Test classes. Each class registers with
// ONDREL_TEST_CLASS(Class) after its definition; the executable runs them all,
// or only the one named by "-class Name" (ctest runs one class per entry).
// Every other argument goes to QTest::qExec as usual.

#include <QObject>
#include <functional>
#include <vector>

namespace ondrel::test {

struct Registration {
    const char *name;
    std::function<QObject *()> make;
    bool onlyWhenNamed = false; // runs only under "-class Name" (a class of deliberate failures)
};

std::vector<Registration> &registrations();

struct Registrar {
    Registrar(const char *name, std::function<QObject *()> make, bool onlyWhenNamed = false)
    {
        registrations().push_back({name, std::move(make), onlyWhenNamed});
    }
};

int runAll(int argc, char **argv);

} // namespace ondrel::test

#define ONDREL_TEST_CLASS(Class) \
    static ::ondrel::test::Registrar ondrel_registrar_##Class(#Class, [] { return new Class; });
