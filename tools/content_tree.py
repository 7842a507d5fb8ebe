"""Shared pieces of the content generators: object trees and writing files."""
import json
import os


def node(name, components=None, children=None, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, tag=None,
         active=True, layer=None):
    """One object of a scene or template, in the engine's content format."""
    o = {"name": name, "transform": {"position": list(pos), "rotation": list(rot)}}
    if scale is not None:
        o["transform"]["scale"] = list(scale)
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def write_json(root, path, doc, indent=None):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        if indent is None:
            json.dump(doc, f, separators=(",", ":"))
        else:
            json.dump(doc, f, indent=indent)
        f.write("\n")
