/*
 * Builds the error from the user's text, keeping it as given and its UTF-8 form for what().
 */
#include "base/usererror.h"

namespace base {

UserError::UserError(std::u16string text) : std::runtime_error(toUtf8(text)), m_text(std::move(text))
{}

}  // namespace base
