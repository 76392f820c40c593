/*
 * Only Error severity gets the error title; Warning and Information both get the hint title.
 */
#include "exchange/ExchangeOutcome.h"
#include "exchange/Messages.h"

namespace veltora::exchange {

const char* ExchangeOutcome::title() const
{
    return severity == Severity::Error ? messages::kTitleError : messages::kTitleHint;
}

} // namespace veltora::exchange
