#pragma once
// The attachment dialog: a grid of the files to attach (file, type/subtype,
// coder, description), the type and coder lists and the charset. It works on
// a copy of the composing window's attachment record; OK rebuilds the record
// from the grid (a new boundary and new content identifiers), Cancel keeps
// the window's record as it was.

#include "mime/structure/MimeInfo.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ondrel {

class TFPutAdjunto : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxAttachments = 20;
    enum Column { FileColumn = 0, TypeColumn = 1, CoderColumn = 2, DescriptionColumn = 3 };

    explicit TFPutAdjunto(QWidget *parent = nullptr);

    // Fills the grid from the record (one empty row when it holds none).
    void setRecord(const tmime &record);
    // The record as OK made it (the one given when the dialog was cancelled).
    const tmime &record() const { return m_record; }

    // Adds a file as a new last row (the empty row first); false when the grid is full.
    bool addFile(const QString &path);
    void addClicked();
    void removeClicked();
    // A type or coder chosen from the lists, into the current row.
    void typeChosen(int index);
    void coderChosen(int index);
    // Asks for the description of the row's file (a filled row only).
    void editDescription(int row);
    void okClicked();

    QTableWidget *SGAttachment;
    QComboBox *CBTipos, *CBBinaryCoder;
    QLabel *LCharset;
    QPushButton *BAddFile, *BRemove, *BOk, *BCancel;

    static const QStringList &types();
    static const QStringList &coders();

private:
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    int currentRow() const;
    tmime m_record;
    bool m_filling = false;
};

} // namespace ondrel
