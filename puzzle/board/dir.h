#pragma once
// Direction of one step between orthogonal neighbour cells. RIGHT adds 1 to the cell index,
// LEFT subtracts 1, UP adds the board width, DOWN subtracts it (row 0 is at the bottom).
// `NULL` is a macro in C++, so the "no direction" value is spelled NULL_.
enum class DIR : int { NULL_ = 0, LEFT = 1, RIGHT = 2, UP = 3, DOWN = 4 };
