#include <windows.h>

#include "platform/codepage.h"

namespace platform {

unsigned UserAnsiCodePage() { return ::GetACP(); }

}  // namespace platform
