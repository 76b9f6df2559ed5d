#pragma once

#include "protocol/Protocol.h"

// Knows its screen by a declaration only; its source file closes the circle.
class Screen;
class Delegate {};
