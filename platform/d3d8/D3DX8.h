#pragma once

#include "platform/d3d8/D3D8.h"

// The three utility functions of the Direct3D 8 extension library that the back end uses.

struct D3DXMATRIX : D3DMATRIX {};

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;

// Creates a texture after fitting the request to the device, as the library does: a width or
// height of 0 or D3DX_DEFAULT becomes 256, sizes are limited to the device's maximum and rounded up
// to powers of two (made square when the device asks for it), 0 or D3DX_DEFAULT levels make a full
// chain, and a format the device cannot sample is replaced by the nearest one it can (keeping alpha
// when the request has alpha).
HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture);

// Left-handed orthographic projection of a w × h volume centred on the view axis; depth near..far
// becomes 0..1.
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float nearPlane, float farPlane);

// Left-handed perspective projection of the frustum whose near face spans left..right and
// bottom..top; depth near..far becomes 0..1.
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float nearPlane, float farPlane);
