# PyTools: a Python plug-in of the demo tree. The 3D application runs .pyp plug-ins with
# its Python interpreter; r13host has none, so it reports this file as not loadable, while
# Varnel lists and renames it like any other plug-in.
PLUGIN_ID = 1057199


def main():
    print("PyTools: started.")
