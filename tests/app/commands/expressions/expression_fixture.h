#pragma once
// Expression tests: a struct standing in for the running button, with its
// `local_variable` holding the two link entries, a fresh `global_variable`
// and `persistent_local`, and alerts recorded instead of shown.

#include <string>
#include <vector>

#include "app/app_test.h"
#include "app/commands/expressions/expressions.h"
#include "app/core/script_values.h"
#include "engine/Files/Code/Code_Function.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(local_variable);
VSL_VAR(global_variable);
VSL_VAR(persistent_local);

namespace expression_test {

inline std::vector<std::string> g_alerts;
inline void record_alert(RValue&, CInstance*, CInstance*, int, RValue* args) { g_alerts.emplace_back(StringValueText(args[0])); }

class ExpressionTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        g_alerts.clear();
        ReplaceBuiltinHandler("show_debug_message", record_alert);
        m_self = app::new_struct();
        local = vsl::ds_map_create();
        global = vsl::ds_map_create();
        vsl::set_global(vsl::vars::global_variable, global);
        vsl::set_global(vsl::vars::persistent_local, vsl::ds_map_create());
        vsl::ds_map_set(local, "global", global);
        vsl::ds_map_set(local, "local", local);
        vsl::set_member(m_self.raw().obj, vsl::vars::local_variable, local);
    }
    CInstance* self() const { return reinterpret_cast<CInstance*>(m_self.raw().obj); }
    Value eval(const std::string& text) const { return expressions::evaluate_string(self(), Value::string(text)); }
    Value parse(const std::string& text) const { return expressions::parse_parameters(self(), Value::string(text)); }
    // A new map stored in parent under key as a nested map.
    static Value nested_map(const Value& parent, const char* key) {
        const Value map = vsl::ds_map_create();
        vsl::ds_map_add_map(parent, key, map);
        return map;
    }
    static Value nested_list(const Value& parent, const char* key, std::initializer_list<Value> items) {
        const Value list = vsl::ds_list_create();
        for (const Value& v : items) vsl::ds_list_add(list, v);
        vsl::ds_map_add_list(parent, key, list);
        return list;
    }
    // Values as the tables write them: texts quoted, numbers with %g.
    static std::string show(const Value& v) {
        if (v.is_undefined()) return "undefined";
        if (v.is_string()) return "\"" + std::string(v.as_string()) + "\"";
        if (v.is_bool()) return v.as_bool() ? "true" : "false";
        if (v.is_number()) {
            char text[64];
            std::snprintf(text, sizeof text, "%.10g", v.as_number());
            return text;
        }
        return "kind " + std::to_string(v.kind());
    }

    Value local;
    Value global;

private:
    Value m_self;
};

}  // namespace expression_test
