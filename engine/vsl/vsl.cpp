#include "engine/vsl/vsl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vsl {

namespace {
// Constant-initialised, so links may register during any static initialiser.
BuiltinLink* g_firstLink = nullptr;
}  // namespace

CInstance* g_CurrentOther = nullptr;

BuiltinLink::BuiltinLink(const char* linkName) : FunctionLinkRecord{linkName, FUNCTION_ID_NONE}, nextLink(g_firstLink) {
    g_firstLink = this;
}

BuiltinLink* FirstBuiltinLink() { return g_firstLink; }

host::Result<void> ResolveBuiltinLinks() {
    std::vector<std::string> missing;
    for (BuiltinLink* link = g_firstLink; link != nullptr; link = link->nextLink)
        if (!FindFunctionIdByName(link->name, &link->id)) missing.emplace_back(link->name);
    if (missing.empty()) return {};
    std::sort(missing.begin(), missing.end());
    std::string message = "unresolved built-in functions: ";
    for (size_t i = 0; i < missing.size(); ++i) message += (i == 0 ? "" : ", ") + missing[i];
    return host::Error(std::move(message));
}

}  // namespace vsl
