#include "platform/runtime/design.h"

namespace platform::runtime {

Font::~Font() = default;

}  // namespace platform::runtime
