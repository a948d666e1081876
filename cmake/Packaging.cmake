# packaging, filled in with the desktop integration
