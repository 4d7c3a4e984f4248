// HTTP requests whose outcome comes back through a Promise filed in
// http_requests under the engine's request identifier, and the older style
// whose requester files an HttpDemand in http_demands itself.
//
// [SECTION] Helpers
// [SECTION] Promise requests
// [SECTION] Settlement
// [SECTION] Demands

#include <string>

#include "app/core/async/async.h"
#include "app/core/script_values.h"
#include "engine/vsl/vsl_ds.h"
#include "engine/vsl/vsl_json.h"
#include "engine/vsl/vsl_misc.h"
#include "engine/vsl/vsl_network.h"
#include "engine/vsl/vsl_string.h"
#include "engine/vsl/vsl_vars.h"

VSL_VAR(http_requests);
VSL_VAR(error_type);
VSL_VAR(error_data);

namespace {

// [SECTION] Helpers
Value or_default(const Value& v, Value fallback) { return v.is_undefined() ? std::move(fallback) : v; }

// A new engine map with the struct's names and values, through JSON text.
Value header_map(const Value& header) {
    const Value map = vsl::json_decode(vsl::json_stringify(app::is_struct(header.raw()) ? header : app::new_struct()));
    return map.to_real() >= 0 ? map : vsl::ds_map_create();
}

void file_promise(const Value& id, const Value& promise) {
    vsl::variable_struct_set(vsl::global(vsl::vars::http_requests), vsl::string(id), promise);
}

Value make_context(bool json, const Value& data) {
    Value context = app::new_struct();
    context.set_member("json", Value::boolean(json));
    context.set_member("data", data);
    return context;
}

}  // namespace

// [SECTION] Promise requests
VSL_SCRIPT(http_get_start) {
    const Value request = app::self_value(self);
    const Value id = vsl::http_get(request.member("url"));
    file_promise(id, app::arg_value(argc, args, 0));
    return result;
}

VSL_SCRIPT(http_request_start) {
    const Value request = app::self_value(self);
    const Value headers = header_map(request.member("header"));
    const Value url = request.member("url");
    const Value method = request.member("reqMethod");
    Value body = request.member("body");
    if (method.is_string() && method.as_string() == "GET" && !body.is_undefined()) {
        const Value squeezed = vsl::string_replace_all(vsl::string(body), " ", "");
        if (squeezed.as_string() == "{}") body = Value::string("");  // a GET never carries an empty object
    }
    const Value id = vsl::http_request(url, method, headers, body);
    vsl::ds_map_destroy(headers);
    file_promise(id, app::arg_value(argc, args, 0));
    return result;
}

VSL_SCRIPT(http_get_file_start) {
    const Value request = app::self_value(self);
    const Value id = vsl::http_get_file(request.member("url"), request.member("target"));
    file_promise(id, app::arg_value(argc, args, 0));
    return result;
}

// http_get_async(url, json = true, data)
VSL_SCRIPT(http_get_async) {
    Value request = app::new_struct();
    request.set_member("url", app::arg_value(argc, args, 0));
    request.set_member("data", app::arg_value(argc, args, 2));
    const bool json = or_default(app::arg_value(argc, args, 1), Value::boolean(true)).to_bool();
    return app::give(result, vsl::construct(vsl_Script_Promise, vsl::method_value(vsl_Script_http_get_start, request),
                                            make_context(json, app::arg_value(argc, args, 2))));
}

// http_request_async(url, reqMethod = "GET", header, body, json = true, data, raw = false)
VSL_SCRIPT(http_request_async) {
    const bool json = or_default(app::arg_value(argc, args, 4), Value::boolean(true)).to_bool();
    const bool raw = or_default(app::arg_value(argc, args, 6), Value::boolean(false)).to_bool();
    Value body = app::arg_value(argc, args, 3);
    if (!raw) {
        if (body.is_undefined()) {
            body = Value::string("");
        } else {
            try {
                body = vsl::json_stringify(body);
            } catch (const ZBVSLException&) {
                body = Value::string("");
            }
        }
    }
    Value request = app::new_struct();
    request.set_member("url", app::arg_value(argc, args, 0));
    request.set_member("reqMethod", or_default(app::arg_value(argc, args, 1), Value::string("GET")));
    request.set_member("header", app::arg_value(argc, args, 2));
    request.set_member("body", body);
    request.set_member("data", app::arg_value(argc, args, 5));
    return app::give(result, vsl::construct(vsl_Script_Promise, vsl::method_value(vsl_Script_http_request_start, request),
                                            make_context(json, app::arg_value(argc, args, 5))));
}

// http_get_file_async(url, target, data)
VSL_SCRIPT(http_get_file_async) {
    Value request = app::new_struct();
    request.set_member("url", app::arg_value(argc, args, 0));
    request.set_member("target", app::arg_value(argc, args, 1));
    return app::give(result, vsl::construct(vsl_Script_Promise, vsl::method_value(vsl_Script_http_get_file_start, request),
                                            make_context(false, app::arg_value(argc, args, 2))));
}

// [SECTION] Settlement
// The main object's HTTP event hands every event here first: true when it
// belonged to a promise (settled, or still in progress), false when it is
// left for the pending demands.
VSL_SCRIPT(http_request_finished) {
    const Value map = app::arg_value(argc, args, 0);
    const Value key = vsl::string(vsl::ds_map_find_value(map, "id"));
    const Value registry = vsl::global(vsl::vars::http_requests);
    if (!app::is_struct(registry.raw()) || !vsl::variable_struct_exists(registry, key).to_bool())
        return app::give(result, false);
    const Value status = vsl::ds_map_find_value(map, "status");
    if (status.to_real() == 1) return app::give(result, true);

    const Value promise = vsl::variable_struct_get(registry, key);
    const Value context = promise.member("context");
    const Value httpStatus = vsl::ds_map_find_value(map, "http_status");
    const Value headers = vsl::ds_map_find_value(map, "response_headers");
    Value response = app::new_struct();
    response.set_member("status", httpStatus);
    response.set_member("headers", headers);
    response.set_member("result", vsl::ds_map_find_value(map, "result"));
    response.set_member("context", context.member("data"));
    response.set_member("asyncLoadStatus", status);

    Value errorData = vsl::ds_map_create();
    vsl::ds_map_set(errorData, "id", key);
    vsl::set_global(vsl::vars::error_type, 1);
    vsl::set_global(vsl::vars::error_data, errorData);

    const double code = httpStatus.to_real();
    const bool nothingCame = code != 204 && status.to_real() == -1 &&
                             (!headers.is_real() || vsl::ds_map_size(headers).to_real() == 0);
    if (nothingCame || code < 200 || code >= 400) {
        vsl::call_method(promise.member("reject"), response);
    } else if (context.member("json").to_bool()) {
        try {
            response.set_member("result", vsl::json_parse(response.member("result")));
            vsl::call_method(promise.member("resolve"), response);
        } catch (const ZBVSLException&) {
            vsl::call_method(promise.member("reject"), response);
        }
    } else {
        vsl::call_method(promise.member("resolve"), response);
    }
    vsl::variable_struct_remove(registry, key);
    vsl::set_global(vsl::vars::error_type, -1);
    vsl::ds_map_destroy(errorData);
    return app::give(result, true);
}

// [SECTION] Demands
// http_struct(url, reqMethod, header, body): the request identifier; the
// requester files its HttpDemand under it.
VSL_SCRIPT(http_struct) {
    Value body = app::arg_value(argc, args, 3);
    if (!body.is_real() && !body.is_string()) body = vsl::json_stringify(body);
    const Value headers = header_map(app::arg_value(argc, args, 2));
    const Value id = vsl::http_request(app::arg_value(argc, args, 0), app::arg_value(argc, args, 1), headers, body);
    vsl::ds_map_destroy(headers);
    return app::give(result, id);
}
