#pragma once

#include "protocol/Protocol.h"

class Screen : public Protocol {};
