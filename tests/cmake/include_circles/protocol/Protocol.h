#pragma once

// A clean unit both sides of the circle include: never reported.
class Protocol {};
