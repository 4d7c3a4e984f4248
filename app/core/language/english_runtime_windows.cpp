// Built-in English texts: variable viewer, initial variables, CSV and active buttons.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_VARIABLE_VIEWER[] = {
    {"copy", "Copy"},
    {"copyJson", "Copy JSON"},
    {"search", "Search"},
    {"sortVariablesAlpha", "Sort Alphabetically"},
    {"sortVariablesType", "Sort by Type"},
    {"pathCopied", "Variable path has been copied to clipboard."},
    {"contentHidden", "Content is hidden"},
    {"longString", "This string is excessively long. Rendering it may render KOVLA very slow or non-functionnal.\rAttempt to Render anyway?"},
    {"nameCopied", "Variable name has been copied to clipboard."},
    {"valueCopied", "Variable value has been copied to clipboard."},
    {"name", "Variables"},
    {"helpButtonText", "Help"},
    {"object", "Object"},
    {"array", "Array"},
    {"realNumber", "Real / Number"},
    {"string", "String"},
    {"boolean", "Boolean (true / false)"},
    {"nullUndefined", "Null / Undefined"},
    {"copyVariableValue", "Copy variable value"},
    {"copyVariablePath", "Copy variable path"},
    {"deleteVariable", "Delete variable"},
};
}  // namespace
std::span<const EnglishText> ls_variable_viewer_texts() { return LS_VARIABLE_VIEWER; }

namespace {
constexpr EnglishText LS_INIT_VARIABLES[] = {
    {"enablePersistent", "Enable Persistent Variables"},
    {"jsonExample", "JSON is a format to write down\ndata or variables.\n\nThe variables written here are loaded\ninto the button before it is\ntriggered for the first time.\nExample\n\\{\n  \"variable\":1234,\n  \"anothervariable\":\"Some text\"\n}"},
    {"invalidFormat", "Invalid format. Proper JSON syntax is required."},
    {"invalidFormatExt2", "Invalid JSON format for default variables in button {buttonId}, deck {deckName}. Please correct them."},
    {"persitentDisabled", "Persistent Variables must be enabled in the button settings to use this feature."},
    {"name2", "Default Variables"},
    {"jsonValid", "The JSON input is valid."},
    {"reinitializeDefaults", "Reinitialize Default Variables"},
    {"jsonValidate", "Validate JSON Syntax"},
    {"notGlobalLocal", "'Global' and 'local' are reserved words and can't be used as variable names."},
    {"jsonEmpty", "Your JSON input is empty."},
    {"jsonFormat", "JSON Format"},
    {"jsonTooLong", "Warning: The JSON input is valid, however it exceeds the maximum length of 5000 characters for accurate boolean parsing.\rIt will be parsed using the standard method without boolean value precision."},
};
}  // namespace
std::span<const EnglishText> ls_init_variables_texts() { return LS_INIT_VARIABLES; }

namespace {
constexpr EnglishText LS_CSV[] = {
    {"columExists", "Column {columnName} already exists in CSV {CSVName}"},
    {"newColumnName", "New Column Name"},
    {"invalidRow", "Invalid row {rowName} in {CSVName}"},
    {"columnName", "Column Name/Number"},
    {"noMathInitBox", "You are trying to execute a math operation on the initial box of a row. This is not allowed."},
    {"find", "Find"},
    {"variableNeeded", "Variable Name is needed {commandName}"},
    {"name", "CSV Name"},
    {"notExists", "CSV {CSVName} does not exist."},
    {"firstColumn", "First Column (Name)"},
    {"duplicateRow", "CSV has duplicate first row names. Unable to load."},
    {"rowName", "Row Name/Number"},
    {"OOBRow", "Out of bounds row in {CSVName}."},
    {"sortAsNum", "Sort as Numbers"},
    {"invalidFile", "Invalid CSV file."},
    {"exists", "CSV {CSVName} already exists."},
    {"duplicateColumn", "CSV has duplicate column names. Unable to load."},
    {"firstBoxValue", "First Box Value (Name)"},
    {"OOBColumn", "Out of bounds column in {CSVName}."},
    {"ascending", "Ascending"},
    {"failedToLoad", "Failed to load CSV file."},
    {"deleted", "CSV {CSVName} was unloaded."},
    {"rowExists", "Row {rowName} already exists in CSV {CSVName}"},
    {"defaultValue", "Default Value"},
    {"invalidColumn", "Invalid column {columnName} in {CSVName}"},
    {"columnRowName", "Column/Row Name"},
    {"changeDuplicateRow", "Trying to change a row to a row that already exists."},
    {"orientation", "Orientation"},
};
}  // namespace
std::span<const EnglishText> ls_csv_texts() { return LS_CSV; }

namespace {
constexpr EnglishText LS_ACTIVE_BUTTONS[] = {
    {"interruptButtons", "Interrupt Buttons"},
    {"search", "Search"},
    {"idGroupTitleTime", "ID            Group ID      Title                                     Time"},
    {"all", "All"},
    {"ongoing", "Ongoing"},
    {"queue", "Queues"},
    {"buttonNoExists", "Button no longer exists."},
    {"waiting", "Waiting"},
    {"unknown", "Unknown"},
    {"name", "Active Buttons"},
};
}  // namespace
std::span<const EnglishText> ls_active_buttons_texts() { return LS_ACTIVE_BUTTONS; }

}  // namespace language

VSL_SCRIPT(ls_variable_viewer) {
    language::build_section(result, language::ls_variable_viewer_texts());
    return result;
}

VSL_SCRIPT(ls_init_variables) {
    language::build_section(result, language::ls_init_variables_texts());
    return result;
}

VSL_SCRIPT(ls_csv) {
    language::build_section(result, language::ls_csv_texts());
    return result;
}

VSL_SCRIPT(ls_active_buttons) {
    language::build_section(result, language::ls_active_buttons_texts());
    return result;
}
