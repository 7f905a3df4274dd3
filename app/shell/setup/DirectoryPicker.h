#pragma once
// A drive (mounted volume) list over a folder list: double-clicking a folder
// enters it, ".." goes up; path() is the folder shown.

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace ondrel {

class DirectoryPicker : public QWidget {
    Q_OBJECT
public:
    explicit DirectoryPicker(QWidget *parent = nullptr);

    QString path() const { return m_path; }
    // Shows dir (its nearest existing parent when it is missing) and selects its volume.
    void setPath(const QString &dir);

    QComboBox *DriveComboBox1;
    QListWidget *DirectoryListBox1;
    QLabel *LDirectory;

signals:
    void pathChanged(const QString &path);

private:
    void DriveComboBox1Change(int index);
    void enter(QListWidgetItem *item);
    void listFolders();

    QString m_path;
};

} // namespace ondrel
