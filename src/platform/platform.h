// Everything the core needs of the operating system.
#pragma once

#include "platform/bitmap.h"
#include "platform/files.h"
#include "platform/native.h"
