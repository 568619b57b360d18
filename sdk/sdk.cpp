// The vendor stand-ins live beside this file; the library needs one source to exist.
