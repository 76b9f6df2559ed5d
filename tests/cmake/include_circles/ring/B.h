#pragma once

#include "ring/C.h"
