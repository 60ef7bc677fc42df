// Keeps the core library non-empty until the driver lands.
