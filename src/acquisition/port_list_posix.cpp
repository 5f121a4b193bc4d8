/*
 * Lists the ports through libserialport, then adds the stable names and sorts. Names and
 * descriptions are copied into strings, so the entries outlive the library's list.
 */
#include "acquisition/port_list.h"

#include <libserialport.h>

namespace zorvel {

std::vector<SystemPort> ListSystemPorts() {
  std::vector<SystemPort> ports;
  sp_port** list = nullptr;
  if (sp_list_ports(&list) != SP_OK || !list) return ports;
  // The library ends its array with a null pointer.
  for (sp_port** p = list; *p; ++p) {
    SystemPort port;
    if (const char* name = sp_get_port_name(*p)) port.device = name;
    if (const char* text = sp_get_port_description(*p)) port.description = text;
    port.usb = sp_get_port_transport(*p) == SP_TRANSPORT_USB;
    if (!port.device.empty()) ports.push_back(std::move(port));
  }
  sp_free_port_list(list);
  return OrderPorts(WithStableNames(std::move(ports), StablePortNames(kStablePortFolder)));
}

}  // namespace zorvel
