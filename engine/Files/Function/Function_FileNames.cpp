// File-name texts, the command line, the environment, CSV files, and the
// registration of the file built-ins.
//
// [SECTION] File names
// [SECTION] Command line and environment
// [SECTION] CSV files
// [SECTION] Registration
#include "engine/Files/Function/Function_File.h"

#include "engine/Files/Code/Code_BuiltinArea.h"
#include "engine/Files/Code/Code_Error.h"
#include "engine/Files/Code/Code_ValueConvert.h"
#include "engine/Files/Diredi/Diredi_CommandLine.h"
#include "engine/Files/Function/Function_FileInternal.h"
#include "engine/Files/Support/Support_DsGrid.h"
#include "engine/Files/Support/Support_DsTables.h"
#include "engine/Files/Support/Support_Sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// [SECTION] File names

namespace {

constexpr std::string_view SEPARATORS = "\\/";

// Up to the last separator (kept when asked); "" when there is none.
std::string_view file_path_of(std::string_view path, bool keepSeparator) {
    const size_t slash = path.find_last_of(SEPARATORS);
    if (slash == std::string_view::npos) return {};
    return path.substr(0, keepSeparator ? slash + 1 : slash);
}

bool is_null_text(const RValue& v) {
    return KindOf(v) == VALUE_STRING && (v.str == nullptr || v.str->text == nullptr);
}

// The folder part with its separator; a bare name is looked for in the save
// area, then the bundle, and takes the folder it was found in.
std::string folder_with_separator(std::string_view path) {
    if (path.empty()) return {};
    std::string folder(file_path_of(path, true));
    if (!folder.empty()) return folder;
    std::string resolved;
    if (FileExistsInSaveArea(path))
        resolved = ResolveSavePath(path);
    else if (FileExistsInBundle(path))
        resolved = ResolveBundlePath(path);
    return std::string(file_path_of(resolved, true));
}

}  // namespace

void F_filename_name(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view path = ArgString(args, 0);
    const size_t slash = path.find_last_of(SEPARATORS);
    FileReturnString(result, slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void F_filename_path(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (is_null_text(args[0])) {
        ReportRuntimeErrorText("null string passed to filename_path");
        return;
    }
    std::string folder = folder_with_separator(ArgString(args, 0));
    if (!folder.empty() && SEPARATORS.find(folder.back()) == std::string_view::npos) folder += '\\';
    FileReturnString(result, folder);
}

void F_filename_dir(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (is_null_text(args[0])) {
        ReportRuntimeErrorText("null string passed to filename_dir");
        return;
    }
    std::string folder = folder_with_separator(ArgString(args, 0));
    if (folder.size() > 1 && SEPARATORS.find(folder.back()) != std::string_view::npos) folder.pop_back();
    FileReturnString(result, folder);
}

void F_filename_drive(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view path = ArgString(args, 0);
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    FileReturnString(result, hasDrive ? path.substr(0, 2) : std::string_view());
}

void F_filename_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string_view path = ArgString(args, 0);
    const size_t dot = path.rfind('.');
    FileReturnString(result, dot == std::string_view::npos ? std::string_view() : path.substr(dot));
}

void F_filename_change_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::string path = ArgString(args, 0);
    const std::string_view extension = ArgString(args, 1);
    std::string out;
    if (const size_t dot = path.rfind('.'); dot != std::string::npos) {
        out = path.substr(0, dot);
    } else {
        out = path;
        if (!extension.empty() && extension.front() != '.') out += '.';
    }
    out += extension;
    FileReturnString(result, out);
}

// [SECTION] Command line and environment

int32_t ParameterCount() { return static_cast<int32_t>(CommandLineTokens().size()); }

std::optional<std::string> ParameterCopy(int32_t i) {
    if (i < 0 || i >= ParameterCount()) return std::nullopt;
    return CommandLineTokens()[static_cast<size_t>(i)];
}

void F_parameter_count(RValue& result, CInstance*, CInstance*, int, RValue*) { FileReturnReal(result, ParameterCount()); }

void F_parameter_string(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnString(result, ParameterCopy(ArgInt32(args, 0)).value_or(std::string()));
}

void F_environment_get_variable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* value = std::getenv(ArgString(args, 0));
    FileReturnString(result, value != nullptr ? value : "");
}

// [SECTION] CSV files

namespace {

// Rows of cells: ',' between cells, a line end between rows, and a cell in
// double quotes may hold both ("" stands for one quote).
std::vector<std::vector<std::string>> parse_csv(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    bool rowStarted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                cell += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                cell += c;
            }
            continue;
        }
        rowStarted = true;
        if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.push_back(std::move(cell));
            cell.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            row.push_back(std::move(cell));
            cell.clear();
            rows.push_back(std::move(row));
            row.clear();
            rowStarted = false;
        } else {
            cell += c;
        }
    }
    if (rowStarted || quoted) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

void F_load_csv(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    FileReturnReal(result, -1);
    if (KindOf(args[0]) != VALUE_STRING) {
        ReportRuntimeErrorText("load_csv - parameter should be a filename");
        return;
    }
    const std::string_view name = StringValueText(args[0]);
    std::optional<std::string> text = LoadFileFromSaveArea(name);
    if (!text) text = LoadFileFromBundle(name);
    if (!text) return;
    const auto rows = parse_csv(*text);
    size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    const int32_t index = DsGridCreateDirect(static_cast<int32_t>(width), static_cast<int32_t>(rows.size()));
    CDS_Grid* grid = DsGridAt(index);
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            RValue cell = MakeUndefined();
            SetStringValueN(&cell, rows[y][x].data(), rows[y][x].size());
            GridCellOp(grid, GRID_OP_SET, grid->Cell(static_cast<int32_t>(x), static_cast<int32_t>(y)), &cell);
            FreeValue(&cell);
        }
    }
    FileReturnReal(result, index);
}

// [SECTION] Registration

namespace {


#define ROW(name, argc) {#name, F_##name, argc}

constexpr BuiltinRow FILE_ROWS[] = {
    ROW(file_bin_open, 2),
    ROW(file_bin_rewrite, 1),
    ROW(file_bin_close, 1),
    ROW(file_bin_position, 1),
    ROW(file_bin_size, 1),
    ROW(file_bin_seek, 2),
    ROW(file_bin_read_byte, 1),
    ROW(file_bin_write_byte, 2),
    ROW(file_text_open_read, 1),
    ROW(file_text_open_write, 1),
    ROW(file_text_open_append, 1),
    ROW(file_text_open_from_string, 1),
    ROW(file_text_close, 1),
    ROW(file_text_read_string, 1),
    ROW(file_text_read_real, 1),
    ROW(file_text_readln, 1),
    ROW(file_text_eof, 1),
    ROW(file_text_eoln, 1),
    ROW(file_text_write_string, 2),
    ROW(file_text_write_real, 2),
    ROW(file_text_writeln, 1),
    ROW(file_exists, 1),
    ROW(file_delete, 1),
    ROW(file_rename, 2),
    ROW(file_copy, 2),
    ROW(directory_exists, 1),
    ROW(directory_create, 1),
    ROW(directory_destroy, 1),
    ROW(file_find_first, 2),
    ROW(file_find_next, 0),
    ROW(file_find_close, 0),
    ROW(file_attributes, 2),
    ROW(filename_name, 1),
    ROW(filename_path, 1),
    ROW(filename_dir, 1),
    ROW(filename_drive, 1),
    ROW(filename_ext, 1),
    ROW(filename_change_ext, 2),
    ROW(parameter_count, 0),
    ROW(parameter_string, 1),
    ROW(environment_get_variable, 1),
    ROW(load_csv, 1),
};

#undef ROW

}  // namespace

void RegisterFileBuiltins(void (*reg)(const char* name, TRoutine fn, int argc, bool flag)) {
    ResetFileSlots();
    ResetFileFind();
    InstallSandboxForBuffers();
    RegisterBuiltinRows(FILE_ROWS, reg, false);
}
static const BuiltinArea FILE_AREA(RegisterFileBuiltins);
