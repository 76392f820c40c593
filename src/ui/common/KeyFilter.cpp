/*
 * Implements the key filters, and the validator that checks a line edit's whole text after each
 * edit and refuses it instead of correcting it.
 */
#include "ui/common/KeyFilter.h"
#include "ui/common/TextConversions.h"

#include <QLineEdit>

#include <algorithm>

namespace veltora::ui {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Only ASCII ranges are accepted, so full-width digits and non-Latin letters are refused.
bool isAsciiLetterOrDigit(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

} // namespace

bool KeyFilter::accepts(const QString& text) const
{
    switch (kind_) {
    case Kind::Any:
        return true;
    case Kind::Digits:
        return std::all_of(text.begin(), text.end(), isAsciiDigit);
    case Kind::OrganisationCode:
        return std::all_of(text.begin(), text.end(), isAsciiLetterOrDigit);
    case Kind::Decimal: {
        // The first point splits the text; a second point falls into the fraction and fails the
        // digit test. With decimals 2, "12.5" passes and "1.234" fails; with decimals 0, any point
        // fails.
        qsizetype point = text.indexOf(u'.');
        if (point < 0)
            return std::all_of(text.begin(), text.end(), isAsciiDigit);
        QStringView whole = QStringView(text).left(point);
        QStringView fraction = QStringView(text).mid(point + 1);
        return decimals_ > 0 && std::all_of(whole.begin(), whole.end(), isAsciiDigit)
            && std::all_of(fraction.begin(), fraction.end(), isAsciiDigit) && fraction.size() <= decimals_;
    }
    }
    return false;
}

QString KeyFilter::entered(const QString& text) const
{
    return kind_ == Kind::OrganisationCode ? text.toUpper() : text;
}

FieldValidator::FieldValidator(KeyFilter filter, int maxBytes, QObject* parent)
    : QValidator(parent), filter_(filter), maxBytes_(maxBytes)
{
}

QValidator::State FieldValidator::validate(QString& input, int&) const
{
    if (!filter_.accepts(input))
        return Invalid;
    // Returning Invalid instead of Intermediate makes the line edit refuse the edit outright.
    if (maxBytes_ > 0 && gbkByteLength(input) > std::size_t(maxBytes_))
        return Invalid;
    // The accepted text is rewritten in place, so a typed organisation code shows in capitals at
    // once.
    input = filter_.entered(input);
    return Acceptable;
}

void setKeyFilter(QLineEdit* edit, KeyFilter filter) { edit->setValidator(new FieldValidator(filter, 0, edit)); }

} // namespace veltora::ui
