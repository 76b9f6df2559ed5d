#include "delegate/Delegate.h"

#include "screen/Screen.h"
