// Keeps a library whose folder holds no code yet buildable.
