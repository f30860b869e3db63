// Anchors the editor libraries while their modules are added.
