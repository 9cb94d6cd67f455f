// The 3-D view of a model: meshes streamed by the extraction worker, in world
// coordinates, known only by their element ids. Redraws on change only.
import * as THREE from "../../vendor/three/three.module.js";

const WARNA_SOROT = 0xf0a400;
const WARNA_PILIH = 0x2b6cb0;
const EMISI_PILIH = 0x0b2a55;
const WARNA_HANTU = 0x9aa7b8;
const LATAR_TERANG = 0xeef2f7;
const LATAR_GELAP = 0x141d2b;
const AMBANG_KLIK = 4; // px
const R_MIN = 0.5;
const JARAK_PANDANG = 1.6;
const BEDA_LATAR = 30;

export class Viewer {
  constructor(host, { onPick } = {}) {
    this.host = host;
    this.onPick = onPick;
    this.meshes = new Map();
    this.bahan = new Map();
    this.lantai = new Map();
    this.tersembunyi = null;
    this.sorot = new Set();
    this.pilihan = null;
    this.isolasi = false;
    this.cat = null;
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    this.renderer.setPixelRatio(Math.min(2, window.devicePixelRatio || 1));
    host.appendChild(this.renderer.domElement);
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(45, 1, 0.05, 5000);
    this.camera.position.set(20, 15, 20);
    this.target = new THREE.Vector3();
    this.camera.lookAt(this.target);
    this.scene.add(new THREE.HemisphereLight(0xffffff, 0x8a8f99, 2.2));
    const d = new THREE.DirectionalLight(0xffffff, 1.4);
    d.position.set(30, 50, 20);
    this.scene.add(d);
    this.root = new THREE.Group();
    this.scene.add(this.root);
    this.raycaster = new THREE.Raycaster();
    const lambert = (o) => new THREE.MeshLambertMaterial({ side: THREE.DoubleSide, ...o });
    this.mSorot = lambert({ color: WARNA_SOROT });
    this.mPilih = lambert({ color: WARNA_PILIH, emissive: EMISI_PILIH });
    this.mHantu = lambert({ color: WARNA_HANTU, transparent: true, opacity: 0.12, depthWrite: false });
    this.mBaru = lambert({ color: new THREE.Color(0.18, 0.72, 0.35) });
    this.mUbah = lambert({ color: new THREE.Color(0.95, 0.55, 0.1) });
    this.#pasangKendali();
    this.pengamat = new ResizeObserver(() => this.resize());
    this.pengamat.observe(host);
    this.setTheme(false);
    this.resize();
  }

  // Orbit with the left button, pan with the right, zoom with the wheel.
  #pasangKendali() {
    const el = this.renderer.domElement;
    let tekan = null;
    el.addEventListener("contextmenu", (e) => e.preventDefault());
    el.addEventListener("pointerdown", (e) => {
      tekan = { x: e.clientX, y: e.clientY, lx: e.clientX, ly: e.clientY, tombol: e.button };
      el.setPointerCapture?.(e.pointerId);
    });
    el.addEventListener("pointermove", (e) => {
      if (!tekan) return;
      const dx = e.clientX - tekan.lx, dy = e.clientY - tekan.ly;
      tekan.lx = e.clientX;
      tekan.ly = e.clientY;
      const off = this.camera.position.clone().sub(this.target);
      if (tekan.tombol === 0) {
        const s = new THREE.Spherical().setFromVector3(off);
        s.theta -= dx * 0.008;
        s.phi = Math.min(Math.PI - 0.01, Math.max(0.01, s.phi - dy * 0.008));
        off.setFromSpherical(s);
        this.camera.position.copy(this.target).add(off);
      } else {
        const k = off.length() * 0.0015;
        const kanan = new THREE.Vector3().setFromMatrixColumn(this.camera.matrix, 0).multiplyScalar(-dx * k);
        const atas = new THREE.Vector3().setFromMatrixColumn(this.camera.matrix, 1).multiplyScalar(dy * k);
        this.target.add(kanan).add(atas);
        this.camera.position.add(kanan).add(atas);
      }
      this.camera.lookAt(this.target);
      this.render();
    });
    el.addEventListener("pointerup", (e) => {
      const t = tekan;
      tekan = null;
      if (!t || Math.hypot(e.clientX - t.x, e.clientY - t.y) > AMBANG_KLIK) return;
      this.onPick?.(this.pick(e.clientX, e.clientY), e);
    });
    el.addEventListener("dblclick", () => {
      if (this.pilihan !== null) this.fit([this.pilihan]);
    });
    el.addEventListener(
      "wheel",
      (e) => {
        e.preventDefault();
        const off = this.camera.position.clone().sub(this.target);
        off.multiplyScalar(e.deltaY > 0 ? 1.1 : 1 / 1.1);
        this.camera.position.copy(this.target).add(off);
        this.render();
      },
      { passive: false },
    );
  }

  setTheme(gelap) {
    this.latar = gelap ? LATAR_GELAP : LATAR_TERANG;
    this.scene.background = new THREE.Color(this.latar);
    this.render();
  }

  clear() {
    for (const daftar of this.meshes.values()) for (const m of daftar) m.geometry.dispose();
    this.root.clear();
    this.meshes.clear();
    this.lantai.clear();
    this.sorot = new Set();
    this.pilihan = null;
    this.tersembunyi = null;
    this.render();
  }

  #bahanWarna([r, g, b, a]) {
    const kunci = [r, g, b, a].map((x) => Math.round(x * 100)).join(",");
    let m = this.bahan.get(kunci);
    if (!m) {
      const tembus = a < 0.99;
      m = new THREE.MeshLambertMaterial({ color: new THREE.Color(r, g, b), side: THREE.DoubleSide, transparent: tembus, opacity: tembus ? a : 1, depthWrite: !tembus });
      this.bahan.set(kunci, m);
    }
    return m;
  }

  add(items) {
    for (const { id, pieces } of items) {
      let daftar = this.meshes.get(id);
      if (!daftar) this.meshes.set(id, (daftar = []));
      for (const p of pieces) {
        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(p.pos, 3));
        g.setAttribute("normal", new THREE.BufferAttribute(p.nor, 3));
        g.setIndex(new THREE.BufferAttribute(p.idx, 1));
        g.computeBoundingBox();
        g.computeBoundingSphere();
        const m = new THREE.Mesh(g, this.#bahanWarna(p.c));
        m.matrixAutoUpdate = false;
        m.userData = { id, milik: m.material };
        this.root.add(m);
        daftar.push(m);
      }
    }
    this.apply();
  }

  get count() {
    return this.meshes.size;
  }

  setStoreys(peta) {
    this.lantai = new Map(Object.entries(peta ?? {}).map(([k, v]) => [Number(k), v]));
  }

  filterStorey(id) {
    if (id === null || id === undefined) this.tersembunyi = null;
    else this.tersembunyi = new Set([...this.meshes.keys()].filter((e) => this.lantai.get(e) !== id));
    this.apply();
  }

  highlight(ids, { isolate = false } = {}) {
    this.sorot = new Set(ids ?? []);
    this.isolasi = isolate && this.sorot.size > 0;
    this.apply();
  }

  paint(peta) {
    this.cat = peta ?? null;
    this.apply();
  }

  select(id) {
    this.pilihan = id ?? null;
    this.apply();
  }

  apply() {
    for (const [id, daftar] of this.meshes) {
      const lihat = !this.tersembunyi?.has(id);
      const status = this.cat?.[id];
      const bahan =
        id === this.pilihan ? this.mPilih
        : this.sorot.has(id) ? this.mSorot
        : status === "new" ? this.mBaru
        : status === "chg" ? this.mUbah
        : this.isolasi || this.cat ? this.mHantu
        : null;
      for (const m of daftar) {
        m.visible = lihat;
        m.material = bahan ?? m.userData.milik;
      }
    }
    this.render();
  }

  pick(x, y) {
    const r = this.renderer.domElement.getBoundingClientRect();
    const ndc = new THREE.Vector2(((x - r.left) / r.width) * 2 - 1, -((y - r.top) / r.height) * 2 + 1);
    this.raycaster.setFromCamera(ndc, this.camera);
    const calon = this.root.children.filter((m) => m.visible && m.material !== this.mHantu);
    const kena = this.raycaster.intersectObjects(calon, false)[0];
    return kena ? kena.object.userData.id : null;
  }

  fit(ids) {
    const kotak = new THREE.Box3();
    const pilih = ids?.length ? ids : [...this.meshes.keys()];
    for (const id of pilih)
      for (const m of this.meshes.get(id) ?? []) if (m.visible || ids?.length) kotak.union(m.geometry.boundingBox);
    if (kotak.isEmpty()) return;
    const c = kotak.getCenter(new THREE.Vector3());
    const s = kotak.getSize(new THREE.Vector3());
    const r = Math.max(s.x, s.y, s.z, R_MIN);
    this.camera.position.copy(c).add(new THREE.Vector3(1, 0.75, 1).normalize().multiplyScalar(r * JARAK_PANDANG));
    this.camera.near = Math.max(0.01, r / 500);
    this.camera.far = 50 * r;
    this.camera.updateProjectionMatrix();
    this.target.copy(c);
    this.camera.lookAt(c);
    this.render();
  }

  resize() {
    const w = this.host.clientWidth, h = this.host.clientHeight;
    if (!w || !h) return;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  // Moves the canvas into a new host (the screen was rebuilt).
  pindah(host) {
    this.pengamat.disconnect();
    this.host = host;
    host.appendChild(this.renderer.domElement);
    this.pengamat.observe(host);
    requestAnimationFrame(() => this.resize());
  }

  render() {
    if (this.bingkai) return;
    this.bingkai = requestAnimationFrame(() => {
      this.bingkai = 0;
      this.renderer.render(this.scene, this.camera);
    });
  }

  drawnPixels() {
    this.renderer.render(this.scene, this.camera);
    const gl = this.renderer.getContext();
    const w = gl.drawingBufferWidth, h = gl.drawingBufferHeight;
    const px = new Uint8Array(w * h * 4);
    gl.readPixels(0, 0, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    const lr = this.latar >> 16, lg = (this.latar >> 8) & 0xff, lb = this.latar & 0xff;
    let n = 0;
    for (let k = 0; k < px.length; k += 4)
      if (Math.abs(px[k] - lr) + Math.abs(px[k + 1] - lg) + Math.abs(px[k + 2] - lb) > BEDA_LATAR) n++;
    return n;
  }
}
