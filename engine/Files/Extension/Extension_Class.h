#pragma once
// The description of the game's extension packages: packages of files, each
// file a native library (or a script file), each with the functions it
// exports and their declared argument and result kinds. Every text is a
// private copy; a package owns its files, a file its functions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CExtensionPackage;

// Type codes: 1 text, anything else real.
constexpr int32_t EXTENSION_TYPE_TEXT = 1;
constexpr int32_t EXTENSION_TYPE_REAL = 2;
constexpr int32_t EXTENSION_ARGUMENT_SLOTS = 16;

// A text that may be absent (null), as the game data gives it.
class ExtensionText {
public:
    void Set(const char* text) {
        m_set = text != nullptr;
        m_text = m_set ? text : "";
    }
    const char* Get() const { return m_set ? m_text.c_str() : nullptr; }
    bool IsEmpty() const { return !m_set || m_text.empty(); }

private:
    std::string m_text;
    bool m_set = false;
};

class CExtensionFunction {
public:
    virtual ~CExtensionFunction() = default;
    void SetName(const char* text) { m_name.Set(text); }
    const char* GetName() const { return m_name.Get(); }
    void SetExternalName(const char* text) { m_externalName.Set(text); }
    const char* GetExternalName() const { return m_externalName.Get(); }
    void SetKind(int32_t v) { m_kind = v; }
    int32_t GetKind() const { return m_kind; }
    void SetId(int32_t v) { m_id = v; }
    int32_t GetId() const { return m_id; }
    void SetArgumentCount(int32_t v) { m_argumentCount = v; }
    int32_t GetArgumentCount() const { return m_argumentCount; }
    void SetReturnType(int32_t v) { m_returnType = v; }
    int32_t GetReturnType() const { return m_returnType; }
    void SetArgumentType(int32_t i, int32_t type) {
        if (static_cast<uint32_t>(i) < EXTENSION_ARGUMENT_SLOTS) m_argumentTypes[i] = type;
    }
    int32_t GetArgumentType(int32_t i) const {
        return static_cast<uint32_t>(i) < EXTENSION_ARGUMENT_SLOTS ? m_argumentTypes[i] : EXTENSION_TYPE_REAL;
    }
    void SetOwner(CExtensionPackage* owner) { m_owner = owner; }
    CExtensionPackage* GetOwner() const { return m_owner; }

private:
    ExtensionText m_name;
    ExtensionText m_externalName;
    int32_t m_kind = 0;
    int32_t m_id = 0;
    int32_t m_argumentCount = -1;
    int32_t m_argumentTypes[EXTENSION_ARGUMENT_SLOTS] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t m_returnType = EXTENSION_TYPE_REAL;
    CExtensionPackage* m_owner = nullptr;
};

class CExtensionFile {
public:
    virtual ~CExtensionFile() = default;
    void SetFileName(const char* text) { m_fileName.Set(text); }
    const char* GetFileName() const { return m_fileName.Get(); }
    void SetInitFunction(const char* text) { m_initFunction.Set(text); }
    const char* GetInitFunction() const { return m_initFunction.Get(); }
    void SetFinalFunction(const char* text) { m_finalFunction.Set(text); }
    const char* GetFinalFunction() const { return m_finalFunction.Get(); }
    void SetKind(int32_t v) { m_kind = v; }
    // n below 0 counts as 0; new positions get default functions.
    void SetFunctionCount(int32_t n);
    int32_t GetFunctionCount() const { return static_cast<int32_t>(m_functions.size()); }
    CExtensionFunction* GetFunction(int32_t i) const;
    void Clear();
    // The text after the last '.' begins with "vsl": script functions.
    bool IsScriptFile() const;

private:
    ExtensionText m_fileName;
    ExtensionText m_initFunction;
    ExtensionText m_finalFunction;
    int32_t m_kind = 0;
    std::vector<std::unique_ptr<CExtensionFunction>> m_functions;
};

class CExtensionPackage {
public:
    CExtensionPackage() { Clear(); }
    virtual ~CExtensionPackage() = default;
    void SetFolder(const char* text) { m_folder.Set(text); }
    const char* GetFolder() const { return m_folder.Get(); }
    void SetName(const char* text) { m_name.Set(text); }
    void SetAuxText(const char* text) { m_auxText.Set(text); }
    void SetFileCount(int32_t n);
    int32_t GetFileCount() const { return static_cast<int32_t>(m_files.size()); }
    CExtensionFile* GetFile(int32_t i) const;
    // The first function of exactly that name, files in order; null none.
    CExtensionFunction* FindFunction(const char* name) const;
    // Texts and files gone; a new "temp%d" folder.
    void Clear();
    // The engine maker's reserved package: defines nothing.
    bool IsReserved() const;

private:
    ExtensionText m_folder;
    ExtensionText m_name;
    ExtensionText m_auxText;
    std::vector<std::unique_ptr<CExtensionFile>> m_files;
};
