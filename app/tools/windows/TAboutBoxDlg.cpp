#include "tools/windows/TAboutBoxDlg.h"
#include "tools/DialUpStrings.h"
#include "tools/SystemInfo.h"

#include "platform/StringIds.h"
#include "platform/Strings.h"
#include "platform/windows/WindowRegistry.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ondrel {

AboutSystem aboutSystem()
{
    AboutSystem s;
    s.osName = osName();
    s.osVersion = versionText(parseKernelRelease(kernelRelease()));
    s.cpuName = processorText(readCpuInfo());
    if (const auto mem = physicalMemory())
        s.memory = memoryText(mem->first, mem->second);
    s.diskFree = diskFreeText();
    return s;
}

TAboutBoxDlg::TAboutBoxDlg(QWidget *parent) : QDialog(parent) { build(aboutSystem()); }

TAboutBoxDlg::TAboutBoxDlg(const AboutSystem &system, QWidget *parent) : QDialog(parent) { build(system); }

void TAboutBoxDlg::build(const AboutSystem &system)
{
    setObjectName(QStringLiteral("TAboutBoxDlg"));
    const QString product = Strings::text(Str::ProductName);
    setWindowTitle(Strings::text(Str::AboutCaption) + product);

    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ProgramIcon = label("ProgramIcon", QString());
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    ProductName = label("ProductName", product);
    QFont big = ProductName->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    ProductName->setFont(big);
    Version = label("Version", Strings::text(Str::AboutSecondLine));
    Picture = label("Picture", QString());
    Picture->setFrameShape(QFrame::HLine);
    Picture->setFrameShadow(QFrame::Sunken);

    OSName = label("OSName", system.osName);
    OSVersion = label("OSVersion", system.osVersion);
    CPUName = label("CPUName", system.cpuName);
    Memory = label("Memory", system.memory);
    DiskFree = label("DiskFree", system.diskFree);
    DiskFree->setWordWrap(true);
    DiskFree->setMaximumWidth(420);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->addWidget(ProductName);
    names->addWidget(Version);
    top->addLayout(names, 1);
    layout->addLayout(top);
    layout->addWidget(Picture);
    auto *grid = new QGridLayout;
    const int captions[] = {Str::AboutSystem, Str::AboutVersion, Str::AboutProcessor, Str::AboutMemory,
                            Str::AboutDiskFree};
    QLabel *values[] = {OSName, OSVersion, CPUName, Memory, DiskFree};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(Strings::text(captions[i]), this), i, 0, Qt::AlignTop);
        grid->addWidget(values[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    OKButton = new QPushButton(Strings::text(Str::Ok), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(OKButton);
    row->addStretch();
    layout->addLayout(row);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    WindowRegistry::instance().add(this, QStringLiteral("TAboutBoxDlg"), nullptr);
}

bool TAboutBoxDlg::Execute() { return exec() == QDialog::Accepted; }

} // namespace ondrel
