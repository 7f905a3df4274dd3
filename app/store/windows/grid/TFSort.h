#pragma once
// The sort dialog: which field and which order the index is sorted by. One
// instance serves every index window; it edits sortSettings().

#include <QDialog>

#include <functional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ondrel {

class TFSort : public QDialog {
    Q_OBJECT
public:
    explicit TFSort(QWidget *parent = nullptr);
    ~TFSort() override;

    // The live instance (registered as "TFSort"), created when there is none.
    static TFSort *instance();
    // Centres the dialog, shows it modally and returns true unless it was cancelled.
    bool runModal();
    // Replaces the modal loop (tests): the runner gets the shown dialog and must press BOk or BCancel.
    static void setModalRunner(std::function<void(TFSort &)> runner);

    // Loads the groups from the settings (a negative field or order becomes 0).
    void FormShow();
    // OK: the chosen field and order become the settings, not cancelled.
    void BOkClick();
    // Cancel: the settings stay, marked cancelled.
    void BCancelClick();

    QGroupBox *RGFields;
    QGroupBox *RGOrden;
    // The radio button of a field (0-4) / an order (0-1).
    QRadioButton *fieldButton(int field) const { return m_fields[field]; }
    QRadioButton *orderButton(int order) const { return m_orders[order]; }
    QPushButton *BOk;
    QPushButton *BCancel;

private:
    QRadioButton *m_fields[5];
    QRadioButton *m_orders[2];
};

} // namespace ondrel
