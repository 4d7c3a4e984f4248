// The actions engine areas registered for the shell's steps.
#include "engine/Services/Services_RunSteps.h"

#include "host/verify.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

constexpr const char* STEP_NAMES[] = {
#define KOVLA_STEP_NAME(name) #name,
    KOVLA_RUN_SERVICE_STEPS(KOVLA_STEP_NAME)
#undef KOVLA_STEP_NAME
};
static_assert(std::size(STEP_NAMES) == static_cast<size_t>(RunStep::Count));

// Filled during static initialisation, before anything runs a step.
std::array<RunStepFunction, static_cast<size_t>(RunStep::Count)>& actions() {
    static std::array<RunStepFunction, static_cast<size_t>(RunStep::Count)> table{};
    return table;
}

}  // namespace

const char* RunStepName(RunStep step) { return STEP_NAMES[static_cast<size_t>(step)]; }

RunStepAction::RunStepAction(RunStep step, void (*action)()) {
    RunStepFunction& slot = actions()[static_cast<size_t>(step)];
    VERIFY(slot == nullptr);
    slot = action;
}

RunStepFunction RunStepActionOf(RunStep step) { return actions()[static_cast<size_t>(step)]; }
