#!/usr/bin/env python3
"""Draws help_picture.png: a mock of the Windows properties dialog of lanxi.exe with arrows
that show where to set Windows 7 compatibility and the system (enhanced) DPI scaling.

Needs ImageMagick and the WenQuanYi Micro Hei font. The PNG is committed, so a build never
runs this; run it again only to change the picture:  python3 resources/draw_help_picture.py
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
WIDTH, HEIGHT = 860, 647
RED = "#E02020"

ops = []


def text(x, y, s, size=13, colour="#000000"):
    ops.extend(["-fill", colour, "-stroke", "none", "-pointsize", str(size),
                "-annotate", f"+{x}+{y}", s])


def rect(x0, y0, x1, y1, fill="#FFFFFF", stroke="#ADADAD", width=1):
    ops.extend(["-fill", fill, "-stroke", stroke, "-strokewidth", str(width),
                "-draw", f"rectangle {x0},{y0} {x1},{y1}"])


def line(x0, y0, x1, y1, colour, width=1):
    ops.extend(["-stroke", colour, "-strokewidth", str(width), "-fill", "none",
                "-draw", f"line {x0},{y0} {x1},{y1}"])


def checkbox(x, y, label, checked, size=13):
    rect(x, y, x + 13, y + 13, "#FFFFFF", "#333333")
    if checked:
        line(x + 3, y + 7, x + 6, y + 10, "#000000", 2)
        line(x + 6, y + 10, x + 11, y + 3, "#000000", 2)
    text(x + 20, y + 12, label, size)


def button(x0, y0, x1, y1, label, size=13):
    rect(x0, y0, x1, y1, "#E1E1E1", "#ADADAD")
    text(x0 + 12, y1 - 7, label, size)


def dropdown(x0, y0, x1, y1, label):
    rect(x0, y0, x1, y1, "#FFFFFF", "#7A7A7A")
    text(x0 + 6, y1 - 6, label)
    ops.extend(["-fill", "#333333", "-stroke", "none",
                "-draw", f"polygon {x1-16},{y0+9} {x1-6},{y0+9} {x1-11},{y0+15}"])


def group(x0, y0, x1, y1, title):
    rect(x0, y0, x1, y1, "none", "#DCDCDC")
    rect(x0 + 8, y0 - 8, x0 + 16 + 14 * len(title), y0 + 8, "#FFFFFF", "#FFFFFF")
    text(x0 + 12, y0 + 5, title, 13, "#1E3287")


def dialog(x0, y0, x1, y1, title):
    rect(x0 + 4, y0 + 4, x1 + 4, y1 + 4, "#B8BEC8", "#B8BEC8")  # shadow
    rect(x0, y0, x1, y1, "#F0F0F0", "#6F6F6F")
    rect(x0 + 1, y0 + 1, x1 - 1, y0 + 30, "#FFFFFF", "#FFFFFF")
    text(x0 + 30, y0 + 21, title, 13)
    rect(x0 + 9, y0 + 9, x0 + 22, y0 + 22, "#3C78C8", "#3C78C8")  # the program's icon
    text(x1 - 26, y0 + 21, "✕", 14)


def arrow(x0, y0, x1, y1):
    """A thick red arrow from (x0, y0) whose head touches (x1, y1)."""
    import math
    line(x0, y0, x1, y1, RED, 5)
    angle = math.atan2(y1 - y0, x1 - x0)
    size = 16
    left = (x1 - size * math.cos(angle - 0.45), y1 - size * math.sin(angle - 0.45))
    right = (x1 - size * math.cos(angle + 0.45), y1 - size * math.sin(angle + 0.45))
    ops.extend(["-fill", RED, "-stroke", RED, "-strokewidth", "1", "-draw",
                f"polygon {x1},{y1} {left[0]:.0f},{left[1]:.0f} {right[0]:.0f},{right[1]:.0f}"])


# The properties dialog, compatibility page.
dialog(14, 12, 424, 592, "lanxi.exe 属性")
tabs = [("常规", 44), ("兼容性", 56), ("数字签名", 70), ("安全", 44), ("详细信息", 70), ("以前的版本", 80)]
x = 24
for i, (name, w) in enumerate(tabs):
    selected = name == "兼容性"
    rect(x, 48 if selected else 51, x + w, 72, "#FFFFFF" if selected else "#F0F0F0", "#ADADAD")
    text(x + 8, 67, name, 12)
    x += w
rect(24, 72, 414, 540, "#FFFFFF", "#ADADAD")
text(36, 98, "如果此程序在这个版本的 Windows 上无法正常工作，", 12)
text(36, 116, "请尝试运行兼容性疑难解答。", 12)
button(36, 128, 200, 154, "运行兼容性疑难解答")
text(36, 180, "如何手动选择兼容性设置？", 12, "#0066CC")
group(36, 200, 402, 286, "兼容模式")
checkbox(50, 220, "以兼容模式运行这个程序：", True)
dropdown(50, 246, 260, 272, "Windows 7")
group(36, 306, 402, 470, "设置")
checkbox(50, 326, "简化的颜色模式", False)
dropdown(50, 348, 220, 372, "8 位(256)色")
checkbox(50, 384, "用 640 x 480 屏幕分辨率运行", False)
checkbox(50, 408, "禁用全屏优化", False)
checkbox(50, 432, "以管理员身份运行此程序", False)
button(250, 440, 392, 464, "更改高 DPI 设置")
button(36, 490, 402, 516, "更改所有用户的设置")
button(170, 552, 246, 578, "确定")
button(254, 552, 330, 578, "取消")
button(338, 552, 414, 578, "应用(A)")

# The high-DPI settings dialog that the button opens.
dialog(452, 96, 846, 520, "lanxi.exe 属性")
text(468, 150, "选择此程序的高 DPI 设置。", 13)
group(468, 172, 832, 290, "程序 DPI")
checkbox(482, 194, "使用此设置修复此程序的缩放问题，而不是", True)
text(502, 226, "“设置”中的缩放问题", 13)
text(502, 256, "在以下情况下使用我登录到 Windows 时的 DPI：", 12, "#555555")
rect(502, 264, 720, 284, "#F4F4F4", "#C8C8C8")
text(508, 279, "我登录到 Windows 时", 12, "#777777")
group(468, 314, 832, 440, "高 DPI 缩放替代")
checkbox(482, 336, "替代高 DPI 缩放行为。", True)
text(502, 366, "缩放执行：", 13)
dropdown(582, 350, 780, 376, "系统（增强）")
text(482, 408, "（在“应用程序”“系统”“系统（增强）”中选择）", 11, "#555555")
button(664, 470, 744, 496, "确定")
button(752, 470, 832, 496, "取消")

# The arrows: every place to change.
arrow(330, 238, 212, 228)   # the compatibility check box
arrow(330, 238, 266, 258)   # Windows 7
arrow(340, 420, 320, 438)   # the high-DPI button ...
line(392, 452, 452, 300, RED, 4)  # ... opens the second dialog
arrow(474, 262, 486, 212)   # the program's DPI check box
arrow(800, 330, 640, 340)   # the override check box
arrow(810, 400, 782, 366)   # system (enhanced)
text(336, 236, "①", 18, RED)
text(324, 414, "②", 18, RED)
text(456, 282, "③", 18, RED)
text(804, 326, "④", 18, RED)

# The request.
rect(14, 604, 846, 640, "#FFF4E0", RED, 2)
text(26, 629, "请把上图中箭头所指的每一处都照样改好，点“确定”保存，再重新打开澜犀连连看。", 17, RED)

out = os.path.join(HERE, "help_picture.png")
subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "xc:#DCE3EC", "-font", FONT,
                *ops, "-type", "TrueColor", "-define", "png:color-type=2", "-depth", "8",
                "-strip", out], check=True)
print(out)
