#pragma once
// Makes a record screen's activity tab. The activity log feature registers one under this
// type; a screen adds the tab only when it is registered.

#include <QString>
#include <functional>

#include "corvel/core/utils/json_kit.h"
#include "desktop_workspace/src/office_pages/office_records_contract.h"

namespace corvel {

struct EntityActivityTabBuilder {
  // entityTypeOf: the entity type the server files a row's activity under ("case", "client"...).
  std::function<desktop_workspace::RecordTab(std::function<QString(const Json& row)> entityTypeOf)> make;
};

}  // namespace corvel
