#include "shell/setup/DirectoryPicker.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QStorageInfo>
#include <QVBoxLayout>

namespace ondrel {

DirectoryPicker::DirectoryPicker(QWidget *parent) : QWidget(parent)
{
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !roots.contains(v.rootPath()))
            roots << v.rootPath();
    if (!roots.contains(QDir::rootPath()))
        roots.prepend(QDir::rootPath());
    roots.sort();
    DriveComboBox1->addItems(roots);
    LDirectory = new QLabel(this);
    LDirectory->setObjectName(QStringLiteral("LDirectory"));
    DirectoryListBox1 = new QListWidget(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DriveComboBox1);
    layout->addWidget(LDirectory);
    layout->addWidget(DirectoryListBox1);
    connect(DriveComboBox1, &QComboBox::activated, this, &DirectoryPicker::DriveComboBox1Change);
    connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this, &DirectoryPicker::enter);
    setPath(QDir::homePath());
}

void DirectoryPicker::setPath(const QString &dir)
{
    QString p = QDir::cleanPath(dir.isEmpty() ? QDir::homePath() : dir);
    while (!QFileInfo(p).isDir() && p != QDir::rootPath() && !p.isEmpty())
        p = QFileInfo(p).absolutePath();
    m_path = p.isEmpty() ? QDir::rootPath() : p;
    // The volume holding the folder: the longest root that is a prefix of it.
    int best = -1;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        const QString root = DriveComboBox1->itemText(i);
        const bool holds = m_path == root || m_path.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (holds && (best < 0 || root.size() > DriveComboBox1->itemText(best).size()))
            best = i;
    }
    if (best >= 0)
        DriveComboBox1->setCurrentIndex(best);
    LDirectory->setText(m_path);
    listFolders();
    emit pathChanged(m_path);
}

void DirectoryPicker::DriveComboBox1Change(int index)
{
    if (index >= 0)
        setPath(DriveComboBox1->itemText(index));
}

void DirectoryPicker::enter(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString name = item->text();
    setPath(name == QLatin1String("..") ? QFileInfo(m_path).absolutePath() : QDir(m_path).filePath(name));
}

void DirectoryPicker::listFolders()
{
    DirectoryListBox1->clear();
    if (m_path != QDir::rootPath())
        DirectoryListBox1->addItem(QStringLiteral(".."));
    DirectoryListBox1->addItems(QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
}

} // namespace ondrel
