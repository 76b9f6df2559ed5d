#pragma once

#include "ring/A.h"
