#pragma once
// The clear step shared by the clear-record writers: best move count, perfect mark, clear mark.
#include <cstdint>

namespace Data {
class Level;
}

namespace records {

void ApplyClear(Data::Level& level, int32_t moves);

}  // namespace records
