#pragma once
// Small managed thread ids (1, 2, ...) in order of first use, like a managed runtime's.
namespace engine {
int ManagedThreadId();
}
