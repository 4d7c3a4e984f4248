// Built-in English texts: deck editor and button windows.
// Each builder returns a new section struct with its keys set in this order.
// clang-format off
#include "app/core/language/english_texts.h"

namespace language {

namespace {
constexpr EnglishText LS_BUTTON_APPEARANCE[] = {
    {"blue", "Blue"},
    {"colorPicker", "Color Picker"},
    {"image", "Image"},
    {"hue", "Hue"},
    {"lum", "Lum."},
    {"name", "Button Appearance"},
    {"green", "Green"},
    {"hex", "Hex"},
    {"displayText", "Label"},
    {"borderSize", "Border Size"},
    {"sat", "Sat."},
    {"red", "Red"},
    {"notCopied", "Warning: KOVLA failed copying button image to KOVLA/image folder. Please check folder permissions and try again."},
};
}  // namespace
std::span<const EnglishText> ls_button_appearance_texts() { return LS_BUTTON_APPEARANCE; }

namespace {
constexpr EnglishText LS_BUTTON_EDIT[] = {
    {"commandCopied", "Command was copied."},
    {"commandsPasted", "Command(s) were pasted."},
    {"quitSaving", "Quit without saving changes?\rThis cannot be undone."},
    {"tooManyStatements", "Too many statements."},
    {"check", "Check All"},
    {"redo", "Redo"},
    {"copySelected", "Copy Selected"},
    {"delete", "Delete selected"},
    {"variableWindow", "Open Variable Window"},
    {"duplicateCase", "Duplicate Case Statement found at command {command}. Duplicate cases are not allowed."},
    {"blockMove", "Moved the whole block."},
    {"commandsCopied", "Commands were copied."},
    {"releaseCommands", "Release Commands will\nonly happen on button release.\nThis is only available for hotkeys and Deck App buttons."},
    {"commandDeleted", "Command was deleted."},
    {"uncheck", "Uncheck All"},
    {"undo", "Undo"},
    {"buttonProtected", "This button is protected by its creator. Cannot copy commands inside this button."},
    {"documentation", "Open\nDocumentation"},
    {"outsideCase", "Commands outside of the Case Statement inside Switch Statements are not allowed."},
    {"cantMove", "Cannot move there."},
    {"saveWithoutExit", "Save"},
    {"executeButton", "Run"},
    {"saveAndClose", "Save and Close"},
    {"buttonSaved", "Button has been saved"},
    {"runButton", "Button executed"},
    {"runButtonDisabledDeck", "Trying to run a button from a disabled deck."},
    {"boxEmpty", "The {boxName} box cannot be empty, command {commandName}, at line {commandLine}."},
    {"boxEmptyExtension", "The \"{extBoxTitle}\" field's box cannot be empty while synchronous!\nToggle on \"Async\" if wanting to leave blank.\n\nExtension command: \"{extCommandName}\"\nLine: {extCommandLinePos}"},
};
}  // namespace
std::span<const EnglishText> ls_button_edit_texts() { return LS_BUTTON_EDIT; }

namespace {
constexpr EnglishText LS_DECK_EDITOR[] = {
    {"editTriggers", "Edit Triggers"},
    {"buttonName", "Button Label: {buttonLabel}"},
    {"backgroundImage", "Background Image"},
    {"groupID", "Group ID: {groupID}"},
    {"createButton", "Create Button"},
    {"encryptDeck", "You're trying to Encrypt a deck, please provide the password you entered.\nDISCLAIMER\nThis encryption is not meant to be secure: it prevents code theft when you share a deck, so never use a personal password. The password is hashed and saved in the deck itself. Users who receive the encrypted deck cannot copy the deck or its protected commands and cannot view the closed comment boxes of protected buttons, but they can still add, delete and edit commands."},
    {"smallButtons", "Some buttons would become too small."},
    {"releaseCommands", "Release Commands"},
    {"gridSnapping", "Grid Snapping"},
    {"buttonIDCopied", "Button ID was copied to clipboard. You can change the Button ID in the Button Settings."},
    {"editAppearance", "Edit Appearance"},
    {"deckProtected", "This Deck is protected by its creator."},
    {"deleteButton", "Delete Button"},
    {"lockedCancelled", "Locked deck has been canceled."},
    {"buttonOOB", "Button is out of bounds."},
    {"editCommands", "Edit Commands"},
    {"backgroundImageChanged", "Background image was changed."},
    {"groupIDCopied", "Group ID was copied to clipboard. You can change the Group ID in the Button Settings."},
    {"pasteButton", "Paste Button"},
    {"collision", "Collision detected. Aborting."},
    {"encryptFail", "Incorrect password entered. Encryption was canceled."},
    {"offButtons", "Some buttons might go off the deck."},
    {"editDefaultVars", "Edit Default Variables"},
    {"adaptativeResizing", "Adaptive Resizing"},
    {"protectedButton", "Protect Button"},
    {"name", "Deck Name"},
    {"editSettings", "Edit Settings"},
    {"exportJson", "Export JSON"},
    {"gridSize", "Grid size can't be larger than 50."},
    {"hotkeyDisabled", "Hotkey Triggers are disabled while editing a deck."},
    {"quit", "Quit without saving changes?\nCan't be undone."},
    {"editReleaseCommands", "Edit Release Commands"},
    {"backgroundImageRemove", "Are you sure you want to remove the background image from this deck?"},
    {"buttonID", "Button ID: {buttonID}"},
    {"importJson", "Import from JSON"},
    {"quitWithoutSaving", "Quit without saving any changes?\rCan't be undone."},
    {"encryptSuccess", "Deck has been successfully encrypted."},
    {"copyButton", "Copy Button"},
    {"buttonCopiedInternally", "Button Copied"},
    {"enterPassword", "Locked deck will be enabled, enter a password."},
    {"jsonCopied", "Button JSON was copied to clipboard."},
    {"buttonOverlapping", "Button is overlapping with another button."},
    {"saveFailed", "KOVLA failed to save the deck file locally. No changes were made to the local files. Try saving again."},
    {"hideIcons", "Hide Button Icons"},
    {"importFromMainMenu", "Please import from the main menu."},
};
}  // namespace
std::span<const EnglishText> ls_deck_editor_texts() { return LS_DECK_EDITOR; }

namespace {
constexpr EnglishText LS_BUTTON_SETTINGS_MENU[] = {
    {"normalPress", "Normal\nPress"},
    {"multiDragPress", "Multi\nDrag\nPress"},
    {"buttonId", "Button ID"},
    {"noEmptyID", "Button ID can't be empty."},
    {"duplicatedID", "Button ID already exists."},
    {"allowQueue", "Allow Queue"},
    {"allowOverlap", "Allow Button Overlap"},
    {"queueOverlap", "Allow Queue and Allow Button Overlap cannot be enabled together (Actions are conflicting.)"},
    {"name", "Button Settings"},
    {"varPersistInfo", "Local variables don't\nreset once the button ends.\n\n*If this is enabled together with\nAllow Overlap, all instances\nwill share the same variables."},
    {"pressInfo", "Drag Press allows you to\nactivate a button by\npressing next to it and\nsliding across.\n\n*Normal Press is also\nsupported with Drag Press."},
    {"singleDragPress", "Single\nDrag\nPress"},
    {"noGroupID", "You cannot assign a group ID when Allow Button Overlap option is enabled."},
    {"groupId", "Group ID"},
    {"deckList", "Deck List"},
    {"queueInfo", "If the button is already\nrunning, it will be put\nin a queue and be performed\nonce it is done."},
    {"overlapInfo", "Allow the same button to\nhappen at the same time."},
    {"varPersist", "Local Variable Persist"},
    {"pressType", "Press Type"},
    {"noGlobal", "Button cannot be named "},
};
}  // namespace
std::span<const EnglishText> ls_button_settings_menu_texts() { return LS_BUTTON_SETTINGS_MENU; }

namespace {
constexpr EnglishText LS_DECK_RIGHT_CLICK[] = {
    {"checkDeck", "Check Deck"},
    {"pwDeck", "Please enter the key to unlock this deck from being encrypted."},
    {"unlockedDeck", "Deck has been unlocked."},
};
}  // namespace
std::span<const EnglishText> ls_deck_right_click_texts() { return LS_DECK_RIGHT_CLICK; }

}  // namespace language

VSL_SCRIPT(ls_button_appearance) {
    language::build_section(result, language::ls_button_appearance_texts());
    return result;
}

VSL_SCRIPT(ls_button_edit) {
    language::build_section(result, language::ls_button_edit_texts());
    return result;
}

VSL_SCRIPT(ls_deck_editor) {
    language::build_section(result, language::ls_deck_editor_texts());
    return result;
}

VSL_SCRIPT(ls_button_settings_menu) {
    language::build_section(result, language::ls_button_settings_menu_texts());
    return result;
}

VSL_SCRIPT(ls_deck_right_click) {
    language::build_section(result, language::ls_deck_right_click_texts());
    return result;
}
