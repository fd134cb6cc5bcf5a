/*
 * Keeps the program's one process state, made on its first call.
 */
#include "process_state.h"

namespace vantry::core {

ProcessState& SharedProcessState()
{
    static ProcessState state;
    return state;
}

} // namespace vantry::core
