#version 440
// A soft shadow under a rounded card: full inside, easing out over `reach`
// (a fraction of the item's size) towards the item's edges.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color;
    float reachX;
    float reachY;
};

void main()
{
    vec2 edge = 0.5 - abs(0.5 - qt_TexCoord0);
    float alpha = smoothstep(0.0, reachX, edge.x) * smoothstep(0.0, reachY, edge.y);
    fragColor = color * qt_Opacity * alpha * alpha;
}
