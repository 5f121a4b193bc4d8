/*
 * Builds the port list from two Windows sources. The device class pass runs first because it knows
 * descriptions and the USB flag; the SERIALCOMM pass then adds only the devices still absent, with
 * neither. Registry text is read into zero-filled buffers and converted to UTF-8, and the merged
 * list is sorted at the end.
 */
#include "acquisition/port_list.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h:
#include <devguid.h>
#include <setupapi.h>

#include <string>

#include "base/utf8_path.h"

namespace zorvel {
namespace {

std::string Utf8(const std::wstring& text) { return PathToUtf8(std::filesystem::path(text)); }

std::wstring RegistryText(HKEY key, const wchar_t* value) {
  wchar_t text[256] = {};
  DWORD type = 0;
  // One character is held back from the size, so the zero-filled tail ends the text even if the
  // registry value was stored without a terminator.
  DWORD size = sizeof text - sizeof(wchar_t);
  if (::RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return text;
}

std::wstring DeviceText(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t text[512] = {};
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(devices, &device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
      type != REG_SZ) {
    return {};
  }
  return text;
}

// The ports of the "Ports (COM & LPT)" class with their friendly names
// ("USB Serial Port (COM5)") and whether they hang on USB.
void AddPortClass(std::vector<SystemPort>& ports) {
  HDEVINFO devices = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  // SetupDiEnumDeviceInfo fails unless cbSize is set beforehand.
  device.cbSize = sizeof device;
  for (DWORD index = 0; ::SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
    // The COM name is a value in the device's hardware key; the friendly name is only for display.
    HKEY key = ::SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    const std::wstring name = RegistryText(key, L"PortName");
    ::RegCloseKey(key);
    if (name.rfind(L"COM", 0) != 0) continue;  // printer ports
    SystemPort port;
    port.device = Utf8(name);
    port.description = Utf8(DeviceText(devices, device, SPDRP_FRIENDLYNAME));
    const std::wstring bus = DeviceText(devices, device, SPDRP_ENUMERATOR_NAME);
    // FTDI's own driver enumerates its ports under FTDIBUS instead of USB, so both count as USB
    // adapters.
    port.usb = bus == L"USB" || bus == L"FTDIBUS";
    ports.push_back(std::move(port));
  }
  ::SetupDiDestroyDeviceInfoList(devices);
}

// Every serial port the drivers announce, also those of no device class
// (Wine's mapped ports, virtual port drivers).
void AddSerialCommMap(std::vector<SystemPort>& ports) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD index = 0;; ++index) {
    wchar_t value_name[256] = {};
    // Both sizes are set anew on each turn because the call overwrites them. The name's length
    // counts characters, the data's counts bytes.
    DWORD name_length = static_cast<DWORD>(std::size(value_name));
    wchar_t data[64] = {};
    DWORD data_size = sizeof data - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result = ::RegEnumValueW(key, index, value_name, &name_length, nullptr, &type,
                                        reinterpret_cast<BYTE*>(data), &data_size);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    const std::string device = Utf8(data);
    // A linear search by device name: if the first pass found "COM5", that entry stays with its
    // description and USB flag, and no second one is added.
    bool known = false;
    for (const SystemPort& port : ports) known = known || port.device == device;
    if (!known) ports.push_back({device, {}, false, {}});
  }
  ::RegCloseKey(key);
}

}  // namespace

std::vector<SystemPort> ListSystemPorts() {
  std::vector<SystemPort> ports;
  AddPortClass(ports);
  AddSerialCommMap(ports);
  // A COM number stays with its adapter: the system has no other stable name.
  return OrderPorts(std::move(ports));
}

}  // namespace zorvel
