// The colour a balloon prop is made in.
#pragma once

enum class BalloonColor : int { RED = 0, GREEN = 1, BLUE = 2 };
