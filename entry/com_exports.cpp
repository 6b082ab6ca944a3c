// COM server exports of the module (the print ticket provider).
