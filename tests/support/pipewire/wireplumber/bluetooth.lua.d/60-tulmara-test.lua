-- Nor the machine's Bluetooth devices.
bluez_monitor.enabled = false
