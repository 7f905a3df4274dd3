#include "platform/windows/OkCancelRow.h"
#include "platform/StringIds.h"
#include "platform/Strings.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ondrel {

OkCancelRow makeOkCancelRow(QWidget *parent, const char *okName, const char *cancelName)
{
    OkCancelRow r{new QPushButton(Strings::text(Str::Ok), parent), new QPushButton(Strings::text(Str::Cancel), parent),
                  new QHBoxLayout};
    r.ok->setObjectName(QString::fromLatin1(okName));
    r.ok->setDefault(true);
    r.cancel->setObjectName(QString::fromLatin1(cancelName));
    r.row->addStretch();
    r.row->addWidget(r.ok);
    r.row->addWidget(r.cancel);
    return r;
}

} // namespace ondrel
