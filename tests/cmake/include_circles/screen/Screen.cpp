#include "screen/Screen.h"

#include "delegate/Delegate.h"
