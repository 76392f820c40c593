#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

namespace veltora::ui {

// What an edit field lets the user type: anything, digits only (codes, years,
// counts), digits with one decimal point and at most `decimals` digits after
// it (measurements), or the letters and digits of an organisation code,
// whose letters are upper case (a check character typed "x" becomes "X").
class KeyFilter {
public:
    static KeyFilter any() { return KeyFilter(Kind::Any, 0); }
    static KeyFilter digits() { return KeyFilter(Kind::Digits, 0); }
    static KeyFilter decimal(int decimals) { return KeyFilter(Kind::Decimal, decimals); }
    static KeyFilter organisationCode() { return KeyFilter(Kind::OrganisationCode, 0); }

    bool accepts(const QString& text) const;
    // The text as the field keeps it once accepted.
    QString entered(const QString& text) const;

private:
    enum class Kind { Any, Digits, Decimal, OrganisationCode };
    KeyFilter(Kind kind, int decimals) : kind_(kind), decimals_(decimals) {}
    Kind kind_;
    int decimals_;
};

// Refuses any edit whose result breaks the key filter or is longer than
// `maxBytes` GBK bytes (0: no limit), and keeps what it accepts as the filter
// enters it. Typing, pasting and input-method commits all pass through it.
class FieldValidator : public QValidator {
    Q_OBJECT
public:
    FieldValidator(KeyFilter filter, int maxBytes, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    void setMaxBytes(int maxBytes) { maxBytes_ = maxBytes; }
    void setFilter(KeyFilter filter) { filter_ = filter; }

private:
    KeyFilter filter_;
    int maxBytes_;
};

// Puts a key filter on a plain line edit.
void setKeyFilter(QLineEdit* edit, KeyFilter filter);

} // namespace veltora::ui
