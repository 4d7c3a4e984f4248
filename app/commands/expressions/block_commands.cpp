// The commands that head a block of lines: the statements and the three
// note commands. The editor, the button start and the executor all ask here.

#include "app/commands/buttons.h"
#include "app/core/script_values.h"

namespace buttons {

bool is_statement(const RValue& cmd) {
    // Compared as the script `==` compares, except that a text that reads
    // as no number is simply unequal rather than an error.
    for (double id : {7.0, 4.0, 5.0, 6.0, 8.0, 9.0, 24.0, 26.0}) {
        const RValue number = MakeReal(id);
        if (CompareValues(&cmd, &number, 0.00001, false) == 0) return true;
    }
    return false;
}

bool is_statement(double cmd) { return is_statement(MakeReal(cmd)); }

}  // namespace buttons

VSL_SCRIPT(is_statement) { return app::give(result, buttons::is_statement(app::arg(argc, args, 0))); }
