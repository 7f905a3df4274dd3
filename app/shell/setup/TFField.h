#pragma once
// The field editor: a modal box with a label and one line to edit.

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrel {

class TFField : public QDialog {
    Q_OBJECT
public:
    explicit TFField(QWidget *parent = nullptr);

    // Sets the label and the text to edit.
    void prepare(const QString &label, const QString &text);
    // 1 after OK, 0 after Cancel.
    int resultFlag() const { return m_flag; }

    // Shows the editor modally; the edited text, or nullopt after Cancel.
    static std::optional<QString> edit(QWidget *parent, const QString &label, const QString &text);
    using Editor = std::function<std::optional<QString>(const QString &label, const QString &text)>;
    // Replaces the modal editor (tests); an empty function restores it.
    static void setEditor(Editor editor);

    QLabel *Label1;
    QLineEdit *EField;
    QPushButton *BOk;
    QPushButton *BCAncel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_flag = 0;
};

} // namespace ondrel
