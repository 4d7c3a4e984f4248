#include "host/uuid.h"

#include <uuid/uuid.h>

namespace host {

std::string new_uuid_text()
{
    uuid_t id;
    uuid_generate(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return std::string(text, 36);
}

}
