// Anchors the shell library while its modules are added.
