#pragma once

#include "ring/B.h"
