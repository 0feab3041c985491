// Stands before the system's libjpeg header for the libraries that must not use it.
#error "the controller model and its tests use no libjpeg: the picture belongs to app/"
