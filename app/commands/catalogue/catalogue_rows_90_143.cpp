// Command definitions 90 to 143: numbers, strings, arrays, Twitch connection data, clipboard, buffers, INI files, buttons, programs and files.
// One row per command, in id order; see catalogue_rows.h for the row form.
// clang-format off
#include "app/commands/catalogue/catalogue_rows.h"

namespace catalogue {

void add_rows_90_143(RowWriter& w) {
    w.row(90, "String Lower Case", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.5}, {"b1", 0, lab("str"), {}, 1.5}});
    w.row(91, "String Position", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 1.9}, {"b2", 0, lab("strToSearch"), {}, 0.9}, {"b3", 15, lab("searchFromPos"), txt("0"), 0.8}, {"v0", 2, lab("caseInsensitive"), {}, 0.7}});
    w.row(92, "String Count", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 1.9}, {"b2", 0, lab("strToCount"), {}, 0.9}, {"v0", 2, lab("caseInsensitive"), {}, 0.4}});
    w.row(93, "String Clamp", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 1.9}, {"b2", 15, lab("posStart"), {}, 0.7}, {"b3", 15, lab("charAmount"), {}, 0.7}});
    w.row(94, "String Remove Section", 0x333333, 75, {}, {{"b0", 14, lab("saveVarAs"), {}, 0.7}, {"b1", 0, lab("str"), {}, 1.9}, {"b2", 15, lab("posStart"), {}, 0.7}, {"b3", 15, lab("charAmount"), {}, 0.7}});
    w.row(95, "Number to String", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 15, lab("numVar")}});
    w.row(96, "Array Insert", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 15, lab("insertPos"), txt("top")}, {"b2", 15, lab("insertValue")}});
    w.row(97, "Array Remove", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 15, lab("deletePos"), txt("top")}});
    w.row(98, "Array Pull", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 15, lab("pullPos"), txt("top")}, {"b2", 14, lab("saveVarAs")}});
    w.row(99, "Array Replace", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 15, lab("replacePos"), txt("top")}, {"b2", 15, lab_in("CommandsWindow", "value")}});
    w.row(100, "Array Get Size", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(101, "Array Random", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}, {"b1", 14, lab("saveVarAs")}, {"b2", 14, lab("saveVarAsPos")}});
    w.row(102, "Array Shuffle", 0x333333, 52, {}, {{"b0", 14, lab("arrayName")}});
    w.row(103, "Array Sort", 0x333333, 52, {}, {{"b0", 14, lab("arrayName"), {}, 1.6}, {"v0", 2, lab("ascOrder"), num(1), 0.3}});
    w.row(104, "Array Concat", 0x333333, 52, {}, {{"b0", 14, lab("arrayName"), {}, 1.35}, {"b1", 14, lab("arrayTransfer"), {}, 1.35}, {"v0", 2, lab("arrayDelete"), {}, 0.2}});
    w.row(105, "Twitch: Get Connection Info", 0x333333, 52, {}, {{"b0", 35, lab("loginName")}, {"b1", 14, lab("saveVarAs")}, {"v0", 18, lab("type"), {}, NO_WIDTH, opts({lab("userID"), lab("authToken"), lab("loginName"), lab("displayName")})}});
    w.row(106, "Set Clipboard", 0x333333, 75, {}, {{"b0", 0, lab("text")}});
    w.row(107, "Load Clipboard", 0x333333, 52, {}, {{"b0", 14, lab("varName")}});
    w.row(108, "Buffer: Create", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 15, lab("byteSize")}, {"v0", 18, lab("type"), {}, NO_WIDTH, opts({lit("Fixed Size"), lit("Expand with Growth"), lit("Wrap")})}});
    w.row(109, "Buffer: Delete", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}});
    w.row(110, "Buffer: Load", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 14, lab("filePath")}});
    w.row(111, "Buffer: Save", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 14, lab("filePath")}});
    w.row(112, "Buffer: Set Size", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 15, lab("newBufferSize")}});
    w.row(113, "Buffer: Get Size", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(114, "Buffer: Set Position", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 15, lab("position")}});
    w.row(115, "Buffer: Get Position", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(116, "Buffer: Exists", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 14, lab("saveVarAs")}});
    w.row(117, "Buffer: Base64 Encode", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"b1", 15, lab("posStart")}, {"b2", 15, lab("size")}, {"b3", 14, lab("saveVarAs")}});
    w.row(118, "Buffer: Base64 Decode", 0x333333, 52, {}, {{"b0", 14, lab("bufferName"), {}, 0.5}, {"b1", 14, lab("str"), {}, 1.5}});
    w.row(119, "Buffer: Write", 0x333333, 52, {}, {{"b0", 14, lab("bufferName"), {}, 0.6}, {"v0", 18, lab("type"), num(1), 0.6, BUFFER_TYPES}, {"b1", 15, lab("valueWrite"), {}, 1.8}});
    w.row(120, "Buffer: Read", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"v0", 18, lab("type"), num(1), NO_WIDTH, BUFFER_TYPES_OF_119}, {"b1", 14, lab("saveVarAs")}});
    w.row(121, "Buffer: Poke", 0x333333, 52, {}, {{"b0", 14, lab("bufferName"), {}, 0.8}, {"v0", 18, lab("type"), num(1), 0.8, BUFFER_TYPES_OF_119}, {"b1", 15, lab("valueWrite"), {}, 1.6}, {"b2", 15, lab("position"), {}, 0.8}});
    w.row(122, "Buffer: Peek", 0x333333, 52, {}, {{"b0", 14, lab("bufferName")}, {"v0", 18, lab("type"), num(1), NO_WIDTH, BUFFER_TYPES_OF_119}, {"b1", 14, lab("saveVarAs")}, {"b2", 15, lab("position")}});
    w.row(123, "Buffer: Hash SHA1", 0x333333, 52, {}, {{"b0", 14, lab("bufferName"), {}, 0.5}, {"b1", 14, lab("saveVarAs"), {}, 1.5}});
    w.row(124, "INI: Save Number", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("key")}, {"b3", 15, lab("numVar")}});
    w.row(125, "INI: Load Number", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("key")}, {"b3", 14, lab("saveVarAs")}});
    w.row(126, "INI: Save Text", 0x333333, 80, {}, {{"b0", 14, lab("fileName"), {}, 0.6}, {"b1", 14, lab("section"), {}, 0.6}, {"b2", 14, lab("key"), {}, 0.6}, {"b3", 0, lab("text"), {}, 2.2}});
    w.row(127, "INI: Load Text", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("key")}, {"b3", 14, lab("saveVarAs")}});
    w.row(128, "INI: Delete Section", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}});
    w.row(129, "INI: Delete Key", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("key")}});
    w.row(130, "INI: Section Exists", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("saveVarAs")}});
    w.row(131, "INI: Key Exists", 0x333333, 52, {}, {{"b0", 14, lab("fileName")}, {"b1", 14, lab("section")}, {"b2", 14, lab("key")}, {"b3", 14, lab("saveVarAs")}});
    w.row(132, "Trigger Button", 0x333333, 52, {}, {{"b0", 14, lab("buttonID"), {}, 1.35}, {"b1", 15, lab("delayActivation"), txt("0"), 1.35}, {"v0", 2, lab("queueable"), {}, 0.2}});
    w.row(133, "Stop Button/Group", 0x333333, 52, {}, {{"b0", 14, lab("buttonGroupID"), txt("all"), 2}, {"v0", 2, lab("stopOngoing"), num(1), 0.6}, {"v1", 2, lab("stopQueued"), {}, 0.6}, {"v2", 2, lab("includeSelf"), {}, 0.6}});
    w.call(134, "Execute Program", UNDEF, UNDEF, false, {{"b0", 22, lab("filePath"), {}, 1.1}, {"b1", 14, lab("parameters"), txt(""), 1.1}, {"b2", 18, lab("displayAs"), num(0), 0.8, opts({lab("hideWindow"), lab("showWindow"), lab("showWindowUnfocused"), lab("minimizedWindow"), lab("minimizedWindowUnfocused"), lab("maximizedWindow"), lab("defaultWindow")})}});
    w.row(135, "Command Line [DEPRECATED]", 0x333333, 52, {}, {{"b0", 14, lab("command")}});
    w.row(136, "Open URL", 0x333333, 52, {}, {{"b0", 14, lit("URL")}});
    w.row(137, "Overtime", 0x333333, 52, {}, {{"b0", 15, lab("duration"), txt("0")}});
    w.row(138, "Get Date/Time (deprecated)", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs"), {}, 2.4}, {"v0", 2, lab("year"), {}, 0.8}, {"v1", 2, lab("month"), {}, 0.8}, {"v2", 2, lab("day"), {}, 0.8}, {"v3", 2, lab("weekDay"), {}, 0.8}, {"v4", 2, lab("hour"), {}, 0.8}, {"v5", 2, lab("minute"), {}, 0.8}, {"v6", 2, lab("second"), {}, 0.8}, {"v7", 2, lab("numbersOnly"), {}, 0.8}});
    w.row(139, "File: Get SHA1 Hash", 0x333333, 52, {}, {{"b0", 14, lab("saveVarAs")}, {"b1", 14, lab("filePath")}});
    w.row(140, "File: Copy File", 0x333333, 52, {}, {{"b0", 14, lab("filePathFrom")}, {"b1", 14, lab("filePathTo")}});
    w.row(141, "Popup Message", 0x333333, 75, {}, {{"b0", 0, lab("message"), {}, 1.7}, {"v0", 2, lab("pauseButtonExecution"), {}, 0.2}});
    w.row(142, "Alert Message", 0x333333, 75, {}, {{"b0", 0, lab("message")}});
    w.row(143, "OBS Pull Source Value", 0x333333, 52, {.obs = true}, {{"b0", 4, lab("sceneName")}, {"b1", 5, lab("sourceName")}, {"b2", 14, lab("saveVarAs")}, {"v0", 18, lab("pullValue"), {}, NO_WIDTH, opts({lab("volume"), lab("muted"), lab("visible"), lab_pre("X ", "position"), lab_pre("Y ", "position"), lab("xScale"), lab("yScale"), lab("defaultXSize"), lab("defaultYSize"), lab("currentXSize"), lab("currentYSize"), lab("rotation"), lab("cropLeft"), lab("cropTop"), lab("cropRight"), lab("cropBottom"), lab_post("volume", " dB")})}});
}

}  // namespace catalogue
