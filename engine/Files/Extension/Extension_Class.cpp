#include "engine/Files/Extension/Extension_Class.h"

#include "engine/Files/Function/Function_Math.h"

#include <cstdio>
#include <cstring>

namespace {

template <typename T>
void resize_owned(std::vector<std::unique_ptr<T>>& list, int32_t n) {
    if (n < 0) n = 0;
    const size_t count = static_cast<size_t>(n);
    if (list.size() > count) list.resize(count);
    while (list.size() < count) list.push_back(std::make_unique<T>());
    list.shrink_to_fit();
}

template <typename T>
T* item(const std::vector<std::unique_ptr<T>>& list, int32_t i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() ? list[static_cast<size_t>(i)].get() : nullptr;
}

}  // namespace

void CExtensionFile::SetFunctionCount(int32_t n) { resize_owned(m_functions, n); }
CExtensionFunction* CExtensionFile::GetFunction(int32_t i) const { return item(m_functions, i); }

void CExtensionFile::Clear() {
    m_fileName.Set(nullptr);
    m_initFunction.Set(nullptr);
    m_finalFunction.Set(nullptr);
    m_kind = 0;
    m_functions.clear();
    m_functions.shrink_to_fit();
}

bool CExtensionFile::IsScriptFile() const {
    const char* name = m_fileName.Get();
    if (name == nullptr) return false;
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strncmp(dot + 1, "vsl", 3) == 0;
}

void CExtensionPackage::SetFileCount(int32_t n) { resize_owned(m_files, n); }
CExtensionFile* CExtensionPackage::GetFile(int32_t i) const { return item(m_files, i); }

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
    if (name == nullptr) return nullptr;
    for (const auto& file : m_files) {
        for (int32_t i = 0; i < file->GetFunctionCount(); ++i) {
            CExtensionFunction* f = file->GetFunction(i);
            if (f->GetName() != nullptr && std::strcmp(f->GetName(), name) == 0) return f;
        }
    }
    return nullptr;
}

void CExtensionPackage::Clear() {
    m_name.Set(nullptr);
    m_auxText.Set(nullptr);
    m_files.clear();
    m_files.shrink_to_fit();
    char folder[32];
    std::snprintf(folder, sizeof folder, "temp%d", RandomBelow(999));
    m_folder.Set(folder);
}

bool CExtensionPackage::IsReserved() const {
    const char* folder = m_folder.Get();
    return folder != nullptr && std::strcmp(folder, "ZuboGames") == 0;
}
