/*
 * A line edit whose FieldValidator applies both the key filter and the GBK byte limit; maxBytes_
 * keeps a copy of the limit so the property can read it back.
 */
#include "ui/common/GbkLineEdit.h"

namespace veltora::ui {

// Zero bytes means no limit.
GbkLineEdit::GbkLineEdit(QWidget* parent) : GbkLineEdit(0, KeyFilter::any(), parent) {}

GbkLineEdit::GbkLineEdit(int maxBytes, KeyFilter filter, QWidget* parent)
    : QLineEdit(parent), maxBytes_(maxBytes), validator_(new FieldValidator(filter, maxBytes, this))
{
    setValidator(validator_);
}

void GbkLineEdit::setMaxBytes(int maxBytes)
{
    maxBytes_ = maxBytes;
    validator_->setMaxBytes(maxBytes);
}

void GbkLineEdit::setKeyFilter(KeyFilter filter) { validator_->setFilter(filter); }

} // namespace veltora::ui
